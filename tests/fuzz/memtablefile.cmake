zq_fuzz_target(memtablefile DEPS platform)
