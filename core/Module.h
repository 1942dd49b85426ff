#pragma once
#include <string>

#include "core/QLBehaviour.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"

namespace mn {

/// A component with typed access to the stored settings under the exact names given.
class Module : public QLBehaviour {
public:
    int GetInt(const std::string& name, int def = 0) const { return SettingsStore::Current().GetInt(name, def); }
    void SetInt(const std::string& name, int value) { SettingsStore::Current().SetInt(name, value); }
    float GetFloat(const std::string& name, float def = 0) const { return SettingsStore::Current().GetFloat(name, def); }
    void SetFloat(const std::string& name, float value) { SettingsStore::Current().SetFloat(name, value); }
    std::string GetString(const std::string& name, const std::string& def = "") const {
        return SettingsStore::Current().GetString(name, def);
    }
    void SetString(const std::string& name, const std::string& value) { SettingsStore::Current().SetString(name, value); }
};

/// A module of which the scene holds one: a second one removes itself at creation.
template <class T>
class ISingleton : public Module {
public:
    static T* Instance() { return _instance.Get(); }
    static void ResetInstance() { _instance.Reset(); }

    void OnCreate() override {
        QLBehaviour::OnCreate();
        if (_instance.Alive()) {
            gameObject().scene()->Destroy(this);
            return;
        }
        _instance = Ref<T>(static_cast<T*>(this));
    }
    void OnDestroyed() override {
        QLBehaviour::OnDestroyed();
        if (_instance.Get() == static_cast<T*>(this)) ResetInstance();
    }

private:
    static inline Ref<T> _instance;
};

}  // namespace mn
