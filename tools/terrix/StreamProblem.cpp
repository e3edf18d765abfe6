/*
 * Puts the first error of a stream into one line for the user, with both raw numbers at the end.
 */
#include "tools/terrix/StreamProblem.h"

#include "platform/system/File.h"

namespace terrix::tool {

std::string Describe(const StreamProblem& p) {
    std::string text = std::string(editors::DescribeStreamError(p.code)) + " (";
    // Only for these two codes is info a file error that can be described.
    if (p.code == editors::kStreamOpenError || p.code == editors::kStreamAccessError) {
        text += std::string(platform::DescribeFileError(p.info)) + "; ";
    }
    return text + "stream error " + std::to_string(p.code) + ", info " + std::to_string(p.info) +
           ")";
}

}  // namespace terrix::tool
