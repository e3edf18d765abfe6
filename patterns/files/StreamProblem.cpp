/*
 * Words a stream error for the user from its code and info. The code picks the phrase and also
 * decides what info means: a file error of the system, a type number, a count or an item.
 */
#include "patterns/files/StreamProblem.h"

#include "platform/os/File.h"

namespace terrix::editors {

std::string Describe(const StreamProblem& p) {
    const std::string number = std::to_string(p.info);
    switch (p.code) {
        case kStreamOpenError:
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
        case kStreamAccessError:
            return "the system refused a read or a write: " +
                   std::string(platform::DescribeFileError(p.info));
        // Info is a type number for these three, so type 77 gives a text that ends in "(type 77)".
        case kStreamUnregisteredType:
        case kStreamUnregisteredKind:
        case kStreamWrongKind:
            return std::string(DescribeStreamError(p.code)) + " (type " + number + ")";
        case kStreamBadCount:
            return std::string(DescribeStreamError(p.code)) + " (count " + number + ")";
        case kStreamOutOfModel:
            return std::string(DescribeStreamError(p.code)) + " (item " + number + ")";
        // These two codes tell the whole story, so info is left out.
        case kStreamReadError:
        case kStreamWriteError:
            return std::string(DescribeStreamError(p.code));
        // A code without a case ends here, kStreamOk among them, so call this only once an error
        // has been recorded.
        default:
            return "the file cannot be read (stream error " + std::to_string(p.code) + ", info " +
                   number + ")";
    }
}

}  // namespace terrix::editors
