zq_fuzz_target(picture DEPS framework_core)
