zq_fuzz_target(connectreason DEPS platform)
