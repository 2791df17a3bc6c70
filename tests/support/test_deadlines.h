// How long the tests that drive the program wait for what must happen. A
// deadline is never a verdict: a test waits on its condition and fails only
// when the condition never comes, so a slow build on a busy machine passes
// as a fast one does.
//
// TOMRIX_TEST_TIME_SCALE, a whole number (1 unless set), stretches every
// deadline for builds that run slowly: sanitizers, emulators. scripts/test.sh
// sets it for each suite; the program tests' ctest TIMEOUT is made from the
// same variable when the build is configured, and ctest hands the tests the
// factor their TIMEOUT was made with.
#pragma once

// TOMRIX_TEST_TIME_SCALE, or 1 when it is unset or not a whole number above 0.
int test_time_scale();

// `ms` times the scale.
int scaled_deadline_ms(int ms);

// The session helpers' deadline unless a test names its own: 10 s, scaled.
int default_deadline_ms();
