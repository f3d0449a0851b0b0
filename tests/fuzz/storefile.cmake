zq_fuzz_target(storefile DEPS framework_core)
