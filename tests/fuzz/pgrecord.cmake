zq_fuzz_target(pgrecord DEPS platform)
