/*
 * Turns a recorded stream error into one phrase for a user, choosing the words by the code and
 * reading the info number according to it: a system file error when an open or an access failed,
 * otherwise a type, a count or an item.
 */
#include "tools/terrix/StreamProblem.h"

#include "platform/os/File.h"

namespace terrix::tool {

std::string Describe(const StreamProblem& p) {
    const std::string number = std::to_string(p.info);
    switch (p.code) {
        case editors::kStreamOpenError:
            // Three system errors get wording of their own; the others fall back on the platform's
            // description.
            switch (p.info) {
                case platform::kFileNotFound:
                    return "the file is missing";
                case platform::kPathNotFound:
                    return "its folder is missing";
                case platform::kAccessDenied:
                    return "the file may not be opened (access denied)";
                default:
                    return "the file cannot be opened: " +
                           std::string(platform::DescribeFileError(p.info));
            }
        case editors::kStreamAccessError:
            return "the system refused a read or a write: " +
                   std::string(platform::DescribeFileError(p.info));
        case editors::kStreamUnregisteredType:
        case editors::kStreamUnregisteredKind:
        case editors::kStreamWrongKind:
            return std::string(editors::DescribeStreamError(p.code)) + " (type " + number + ")";
        case editors::kStreamBadCount:
            return std::string(editors::DescribeStreamError(p.code)) + " (count " + number + ")";
        case editors::kStreamOutOfModel:
            return std::string(editors::DescribeStreamError(p.code)) + " (item " + number + ")";
        case editors::kStreamReadError:
        case editors::kStreamWriteError:
            return std::string(editors::DescribeStreamError(p.code));
        // A code without a case keeps both raw numbers in the text, so it can still be told apart:
        // 99 with info 4 ends in (stream error 99, info 4).
        default:
            return "the file cannot be read (stream error " + std::to_string(p.code) + ", info " +
                   number + ")";
    }
}

}  // namespace terrix::tool
