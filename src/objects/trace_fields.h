#pragma once
// What an object shows of itself in a frame trace: named fields, each an
// integer or a single-precision number, in the order the object lists them
// (Game_Object::ListTraceFields). Whoever writes the trace implements this.
// Names are views, so that a literal's length is known where it is written:
// a trace has a few hundred fields a frame.
#include <string_view>

class TraceFields {
public:
    virtual ~TraceFields() = default;
    virtual void Int(std::string_view name, long long value) = 0;
    virtual void Float(std::string_view name, float value) = 0;
};
