zq_fuzz_target(fieldtext DEPS platform)
