#pragma once

namespace quorvane
{

// How many processors this process may run on (its affinity, not the machine's count, and on
// Linux no more than its control groups' CPU quota allows); at least 1.
unsigned CoresForThisProcess();

} // namespace quorvane
