// Under AddressSanitizer the soak programs keep the quarantine of freed blocks
// at 8 MiB instead of the runtime's 256 MiB: the quarantine is resident memory
// the sanitizer holds on purpose, and while it fills (minutes at the soak's
// rate of freeing) it reads as growth. A block used after it was freed is
// still caught while it is among the last 8 MiB freed. ASAN_OPTIONS, when
// set, still wins. Without the sanitizer nothing calls this.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8"; }
