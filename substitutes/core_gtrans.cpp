// Marker library of the Gtrans substitute: its presence beside the library
// tells that the Gtrans helper is installed; the helper links against it.
extern "C" __attribute__((visibility("default"))) int CoreGTransVersion(void);

int CoreGTransVersion(void) { return 1; }
