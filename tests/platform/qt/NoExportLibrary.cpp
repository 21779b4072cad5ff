// A shared library without the companion library's export, for the loader's tests.
extern "C" __attribute__((visibility("default"))) int CurvanaSomethingElse() {
    return 1;
}
