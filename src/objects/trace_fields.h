#pragma once
// What an object shows of itself in a frame trace: named fields, each an
// integer or a single-precision number, in the order the object lists them
// (Game_Object::ListTraceFields). Whoever writes the trace implements this.

class TraceFields {
public:
    virtual ~TraceFields() = default;
    virtual void Int(const char* name, long long value) = 0;
    virtual void Float(const char* name, float value) = 0;
};
