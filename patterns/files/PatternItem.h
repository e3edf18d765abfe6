#pragma once
// An item of a pattern file: a number by which the editors ask for it, and a record.

#include <cstdint>

#include "patterns/files/Streamable.h"

namespace terrix::editors {

class PatternItem : public Streamable {
  public:
    // Whether the record holds values the engine can use; a file is not trusted to.
    virtual bool InDataModel() const = 0;

    std::int16_t id = 0;
};

}  // namespace terrix::editors
