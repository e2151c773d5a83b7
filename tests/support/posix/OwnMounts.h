#pragma once

#include <functional>

// Runs `work` in a child process with mounts of its own, none of them seen outside; its exit
// code, 77 when the system gives no such process.
int WithOwnMounts(const std::function<int()>& work);
