// Fuzzes the QA driver's script reader from raw bytes: any script is read or refused with its file
// and line, and every action read holds numbers the driver can run (finite points, a bounded wait,
// a clock in 32 bits).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "QaScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    QaScript::Result result = QaScript::parse(text, "fuzz.jsonl");
    if (!result.ok()) {
        if (result.error.rfind("fuzz.jsonl:", 0) != 0) std::abort();
        return 0;
    }
    for (const QaAction& action : result.script.actions) {
        if (!std::isfinite(action.point.x) || !std::isfinite(action.point.y)) std::abort();
        if (!(action.seconds >= 0 && action.seconds <= QaScript::kMaxWaitSeconds)) std::abort();
        if (action.epochSeconds < 0 || action.epochSeconds > 4294967295) std::abort();
        if (action.line < 1) std::abort();
    }
    return 0;
}
