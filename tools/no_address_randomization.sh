# Sourced first thing by every script that starts Wine programs (./dev, the benchmarks,
# the long fuzz run): it runs the script again with the kernel's address randomization
# off for it and everything it starts.
#
# Wine's 64-bit loader sits just below 2 GiB and maps the shared user data page at
# 0x7ffe0000 only once its C runtime is up. With a randomized heap start (anywhere in
# the gigabyte above the loader) that early heap covers the page about once in
# 3,000-5,000 process starts, and the start fails: "failed to map the shared user data:
# c0000018" in the child, CreateProcess error 1359 (ERROR_INTERNAL_ERROR) in its parent,
# a test failing for no fault of the program's. Without randomization the heap starts
# right after the loader. The personality is inherited by every process Wine starts.
if [ -z "${LUMORA_NO_RANDOMIZE:-}" ] && setarch "$(uname -m)" -R true 2>/dev/null; then
  export LUMORA_NO_RANDOMIZE=1
  exec setarch "$(uname -m)" -R "$BASH" "$0" "$@"
fi
