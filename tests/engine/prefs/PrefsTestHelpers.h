#pragma once
// Files and child processes for the preference store tests.
#include <functional>
#include <string>
#include <vector>

namespace prefstest {

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Names (not paths) of the entries of `dir` that start with `prefix`, sorted.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix);

// Runs `body` in a forked child and returns what it reported ("" = every check held, else the
// failed checks, one per line). With `unprivileged`, a child running as root first becomes
// nobody, so that permissions are enforced.
std::string RunInChild(const std::function<std::string()>& body, bool unprivileged);

// Makes `dir` (and the files in it) read-only for the child of RunInChild(..., true).
void MakeReadOnlyForChild(const std::string& dir);

}  // namespace prefstest
