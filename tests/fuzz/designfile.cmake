zq_fuzz_target(designfile DEPS framework_look)
