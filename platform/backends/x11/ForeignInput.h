#pragma once

// Input anywhere on an X display, not only in our windows: what the journal-record hooks must
// see. Read on connections of its own, polled from the message loop; X stays inside the .cpp.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/system/Backend.h"

namespace terrix::platform {

class DisplayLoss;

class ForeignInput {
  public:
    // In the order they are tried: RECORD sees every device event; XInput2 raw events miss
    // absolute pointer moves made by a program; the screen saver's idle counter is no stream
    // of events, only the time of the latest one.
    enum class Source { Record, XInput2, ScreenSaver };

    // The first source from `first` on that the display offers; null when none is offered or
    // the display cannot be reached. The loss of its connections is reported to `loss`.
    static std::unique_ptr<ForeignInput> Open(const std::string& displayName, DisplayLoss& loss,
                                              Source first = Source::Record);
    ~ForeignInput();
    ForeignInput(const ForeignInput&) = delete;
    ForeignInput& operator=(const ForeignInput&) = delete;

    Source source() const { return source_; }
    static const char* NameOf(Source source);

    // Takes the next event that has arrived by `nowMicros`, stamped with its arrival.
    bool Poll(InputEvent& event, std::int64_t nowMicros);
    // Whether an event waits, reading what the server has sent meanwhile.
    bool Pending(std::int64_t nowMicros);
    // The connection that becomes readable when input arrives, to wait on beside others;
    // -1 for a source that sends nothing and is asked at intervals instead.
    int Descriptor() const;
    // When such a source is to be asked next, on the clock of `Poll`; -1 for the others.
    std::int64_t NextQueryMicros() const;

    // The X connections; opaque outside the .cpp.
    struct Connection;

  private:
    ForeignInput(std::unique_ptr<Connection> connection, Source source);
    void Fetch(std::int64_t nowMicros);
    void Add(InputKind kind, std::int64_t micros, int detail = 0, int x = 0, int y = 0);

    std::unique_ptr<Connection> connection_;
    Source source_;
    std::deque<InputEvent> pending_;
    std::int64_t fetchMicros_ = 0;      // the arrival time of what is being read
    std::int64_t nextQueryMicros_ = 0;  // the idle counter is asked at intervals
    std::int64_t lastInputMicros_ = 0;  // the latest input the idle counter has shown
};

}  // namespace terrix::platform
