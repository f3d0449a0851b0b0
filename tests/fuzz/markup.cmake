zq_fuzz_target(markup DEPS framework_controls)
