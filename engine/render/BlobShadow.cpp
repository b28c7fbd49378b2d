/*
 * Keeps the enabled shadows in one file-local list, in enabling order, which All() hands out by
 * reference.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<BlobShadow*> g_all;
}

const std::vector<BlobShadow*>& BlobShadow::All() {
    return g_all;
}

void BlobShadow::OnEnable() {
    g_all.push_back(this);
}

void BlobShadow::OnDisable() {
    std::erase(g_all, this);
}

}  // namespace engine
