#pragma once
#include <string>
#include <vector>

namespace mn {

/// Checks a resource root the way the game will use it, and lists every problem found with
/// its file and JSON path: templates that do not load (bad JSON, unknown component types,
/// fields, references, event bindings, operation names), animation controllers, the map
/// catalogue (Map0 .. Map(numberMaps - 1) with no gap), each map's steps and enemies, and
/// that each map's navigation mesh bakes and reaches every enemy, and the unlock table (one
/// level per entry, a picture to fill, a way on), and the bonus catalogue with the maps' exclusions.
class Validator {
public:
    explicit Validator(std::string root) : _root(std::move(root)) {}

    /// Runs every check; returns the problems (empty when the assets are sound).
    std::vector<std::string> Run();
    /// Checks one map of the root alone (the template, its steps, enemies and navigation).
    std::vector<std::string> RunMap(const std::string& path);
    /// Templates checked, for the summary line.
    int templatesChecked() const { return _templates; }
    int mapsChecked() const { return _maps; }

private:
    void CheckTemplates();
    void CheckControllers();
    void CheckMaps();
    void CheckMap(const std::string& path);
    void CheckUnlockTable();
    /// The bonus catalogue: every entry a bonus with a key of its own and an icon, and every
    /// key a map leaves out one of the catalogue's.
    void CheckBonuses();
    void Problem(const std::string& text) { _problems.push_back(text); }

    std::string _root;
    std::vector<std::string> _problems;
    int _templates = 0;
    int _maps = 0;
};

}  // namespace mn
