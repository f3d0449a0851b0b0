zq_fuzz_target(lockfile DEPS framework_core)
