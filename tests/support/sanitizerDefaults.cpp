// Linked into the sanitizer tree's test program and its vl2: the address sanitizer's options these
// programs always need (ASAN_OPTIONS from outside still adds to them and overrides them).
//
// intercept_tls_get_addr=0: the runtime's wrapper of __tls_get_addr records each dynamic-TLS block
// of a thread for the leak checker. With this glibc every block it records is empty, except one that
// starts 16 bytes into a page: that it takes for an older glibc's block and reads a start and size
// from the 16 bytes before it, which here are the heap's own chunk header. The leak checker's tracer
// then scans that garbled range and dies ("Tracer caught signal 11"), in whichever program's heap
// layout puts a block there (a GL test's after Mesa's drivers have run, say). Without the wrapper the
// checker loses nothing: it takes every block the dynamic loader allocates, dynamic TLS included, as
// reachable, and scans it.

extern "C" const char* __asan_default_options()
{
   return "intercept_tls_get_addr=0";
}
