/*
 * Converts dependency statuses to names and back, using the enum value as an index into the shared
 * name list, so both must keep the same order.
 */
#include "sdk/firebase/DependencyStatus.h"

#include "sdk/common/SimConfig.h"

namespace sdk::firebase {

std::string_view DependencyStatusName(DependencyStatus status) {
    // A negative value becomes a huge index, so one comparison covers both ends.
    const auto i = static_cast<size_t>(status);
    return i < kFirebaseDependencyStatusNames.size() ? kFirebaseDependencyStatusNames[i]
                                                     : std::string_view("UnavailableOther");
}

std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name) {
    for (size_t i = 0; i < kFirebaseDependencyStatusNames.size(); ++i)
        if (kFirebaseDependencyStatusNames[i] == name) return static_cast<DependencyStatus>(i);
    return std::nullopt;
}

}  // namespace sdk::firebase
