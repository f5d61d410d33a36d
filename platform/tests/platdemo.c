/* Loaded by the dynamic-loading test. */
int _Initialize(int x) { return x * 2 + 1; }
const char* DemoName(void) { return "platdemo"; }
