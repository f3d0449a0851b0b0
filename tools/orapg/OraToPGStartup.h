#pragma once
// Start-up of the translator tool: installs it as the framework's Oracle to
// PostgreSQL conversion (OracleToPostgres of the core utilities, a hook the
// core holds since it may not depend on this tool). main calls it after the
// framework's own unit start-up.
void InitOraToPGUnit();
