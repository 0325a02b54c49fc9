#pragma once
#include <string>

#include "Framework/KPBehaviour.h"

namespace Kappora {

// A behaviour with access to the persistent store under raw key names (no prefix, no version).
class Module : public KPBehaviour {
    ENGINE_OBJECT(Module, KPBehaviour)

protected:
    static int GetInt(const std::string& name, int defaultValue = 0);
    static void SetInt(const std::string& name, int value);
    static float GetFloat(const std::string& name, float defaultValue = 0.0f);
    static void SetFloat(const std::string& name, float value);
    static std::string GetString(const std::string& name, const std::string& defaultValue = "");
    static void SetString(const std::string& name, const std::string& value);
};

}  // namespace Kappora
