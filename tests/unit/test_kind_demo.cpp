// A kind that only the tests know, added as any kind is: one class and one
// row, and nothing else. The game makes it from its record, snapshots copy
// it, traces show its fields and the solver sees its phase
// (test_object_kinds.cpp runs it with every other kind).
#include <cmath>

#include "object_kinds.h"
#include "search_key.h"
#include "trace_fields.h"

namespace {

// Turns in place, a full turn every 4 seconds.
class GO_Spinner : public Game_Object_Of<GO_Spinner> {
public:
    static constexpr const char kClassName[] = "GO_Spinner";
    GO_Spinner() { TakeKind("spinner"); }
    void Update(double dt) override { fTurn = float(std::fmod(double(fTurn) + dt, 4.0)); }
    void ListTraceFields(TraceFields& out) const override {
        Game_Object::ListTraceFields(out);
        out.Float("fTurn", fTurn);
    }
    void AddToSearchKey(SearchKey& key) const override {
        if (key.Near(32, 32, *this)) key.AddPhase(90, SearchKey::Bucket(fTurn, 0.5));
    }

    float fTurn = 0;
};

const bool registered = RegisterObjectKind({77, "spinner", 8, 8, {}, Make<GO_Spinner>});

}  // namespace
