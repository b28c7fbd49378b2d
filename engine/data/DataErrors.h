#pragma once
// Problems found while loading authored data. A load collects every problem (not only the
// first) so a designer fixes a file in one pass; the program then reports them together and
// refuses to start with broken data.
//
// One problem prints as "<file>: <JSON pointer>: <message>", for example
//   data/levels.json: /Data/3/platforms/2: unknown PlatformTypes value 31
// Problems of the JSON text itself carry a line and column instead of a pointer:
//   data/levels.json: line 4, column 7: syntax error ...
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

enum class DataSeverity { Error, Warning };

struct DataProblem {
    DataSeverity severity = DataSeverity::Error;
    std::string file;
    std::string where;  // a JSON pointer ("" is the document root) or "line L, column C"
    std::string message;

    // "<file>: <where>: <message>"; the root pointer prints as "/".
    std::string Format() const;
};

class DataErrors {
public:
    void Error(std::string file, std::string where, std::string message);
    void Warning(std::string file, std::string where, std::string message);
    void Add(DataProblem problem);
    void Merge(const DataErrors& other);

    // True when there is no error (warnings do not count).
    bool ok() const { return errorCount_ == 0; }
    size_t errorCount() const { return errorCount_; }
    size_t warningCount() const { return problems_.size() - errorCount_; }
    bool empty() const { return problems_.empty(); }
    const std::vector<DataProblem>& problems() const { return problems_; }
    // Error messages only, each formatted; handy in tests.
    std::vector<std::string> Lines() const;

    // Every problem, one formatted line each, errors marked "error: ", warnings "warning: ",
    // followed by a count line ("2 errors, 1 warning in authored data").
    std::string Format() const;
    // Writes every problem to the log (errors with LogError, warnings with LogWarning).
    void Log() const;
    // Throws DataLoadError holding these problems when there is an error.
    void ThrowIfAny() const;
    void Clear();

private:
    std::vector<DataProblem> problems_;
    size_t errorCount_ = 0;
};

// Thrown by the loaders' throwing forms and by DataErrors::ThrowIfAny. The program catches it
// at start-up, logs what() (every problem) and exits with a non-zero status.
class DataLoadError : public std::runtime_error {
public:
    explicit DataLoadError(DataErrors errors);
    const DataErrors& errors() const { return errors_; }

private:
    DataErrors errors_;
};

}  // namespace engine
