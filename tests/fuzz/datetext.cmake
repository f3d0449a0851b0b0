zq_fuzz_target(datetext DEPS framework_core)
