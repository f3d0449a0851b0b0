zq_fuzz_target(memtablepayload DEPS platform)
