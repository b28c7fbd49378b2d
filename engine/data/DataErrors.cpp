/*
 * Collects problems in the order they are reported and turns them into text, log entries or an
 * exception. Error, Warning and Merge all pass through Add, which keeps the error count in step
 * with the list; ok, warningCount and ThrowIfAny rest on that count.
 */
#include "engine/data/DataErrors.h"

#include "engine/core/Debug.h"

namespace engine {

std::string DataProblem::Format() const {
    return file + ": " + (where.empty() ? std::string("/") : where) + ": " + message;
}

void DataErrors::Error(std::string file, std::string where, std::string message) {
    Add({DataSeverity::Error, std::move(file), std::move(where), std::move(message)});
}

void DataErrors::Warning(std::string file, std::string where, std::string message) {
    Add({DataSeverity::Warning, std::move(file), std::move(where), std::move(message)});
}

// The count must change together with the list: warningCount is the list size minus errorCount_.
void DataErrors::Add(DataProblem problem) {
    if (problem.severity == DataSeverity::Error) ++errorCount_;
    problems_.push_back(std::move(problem));
}

void DataErrors::Merge(const DataErrors& other) {
    for (const auto& p : other.problems_) Add(p);
}

std::vector<std::string> DataErrors::Lines() const {
    std::vector<std::string> out;
    for (const auto& p : problems_)
        if (p.severity == DataSeverity::Error) out.push_back(p.Format());
    return out;
}

std::string DataErrors::Format() const {
    std::string out;
    for (const auto& p : problems_) {
        out += p.severity == DataSeverity::Error ? "error: " : "warning: ";
        out += p.Format();
        out += '\n';
    }
    const size_t warnings = warningCount();
    out += std::to_string(errorCount_) + (errorCount_ == 1 ? " error, " : " errors, ") +
           std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") +
           " in authored data";
    return out;
}

void DataErrors::Log() const {
    for (const auto& p : problems_) {
        if (p.severity == DataSeverity::Error)
            Debug::LogError(p.Format());
        else
            Debug::LogWarning(p.Format());
    }
}

void DataErrors::ThrowIfAny() const {
    // Warnings alone do not throw. The exception gets its own copy, so it can outlive this object.
    if (!ok()) throw DataLoadError(*this);
}

void DataErrors::Clear() {
    problems_.clear();
    errorCount_ = 0;
}

// The base class is initialised before the member, so Format still sees the problems before they
// are moved into errors_.
DataLoadError::DataLoadError(DataErrors errors)
    : std::runtime_error(errors.Format()), errors_(std::move(errors)) {}

}  // namespace engine
