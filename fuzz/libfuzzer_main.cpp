// One libFuzzer program per target; LC_FUZZ_TARGET names the entry point (scripts/fuzz.sh).
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return lc::fuzz::LC_FUZZ_TARGET(data, size); }
