#include "truck_fixture.h"

// Registered before main runs (gtest_main): every test of the program shares the scratch store.
static ::testing::Environment* const kScratch = ::testing::AddGlobalTestEnvironment(new lc::testing::ScratchHome);
