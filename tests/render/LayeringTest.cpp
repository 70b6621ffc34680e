// The scene and the renderer are one library and call each other by design,
// but never in a circle of files: where a renderer file needs a scene
// object, that object does not in turn build on the renderer. The scene's
// container is the one exception, since it holds the volume and the render
// targets it draws through. A call back from the renderer into any other
// scene object goes through an interface the renderer owns.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = DRAVO_SOURCE_DIR;

// The quoted includes of every .h and .cpp of a folder, by the file's stem,
// each without its ".h".
std::map<std::string, std::set<std::string>> includesByUnit(const fs::path& folder)
{
    static const std::string directive = "#include \"";
    std::map<std::string, std::set<std::string>> units;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& file = entry.path();
        if (file.extension() != ".h" && file.extension() != ".cpp")
            continue;
        std::set<std::string>& names = units[file.stem().string()];
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(directive, 0) != 0)
                continue;
            const std::string name = line.substr(directive.size(), line.find('"', directive.size()) - directive.size());
            if (name.size() > 2 && name.ends_with(".h"))
                names.insert(name.substr(0, name.size() - 2));
        }
    }
    return units;
}

} // namespace

TEST(Layering, NoRendererFileBuildsOnASceneObjectThatBuildsOnTheRenderer)
{
    const auto scene = includesByUnit(kSource / "scene");
    const auto render = includesByUnit(kSource / "render");
    ASSERT_FALSE(scene.empty());
    ASSERT_FALSE(render.empty());
    for (const auto& [renderUnit, renderIncludes] : render) {
        for (const std::string& name : renderIncludes) {
            const auto sceneUnit = scene.find(name);
            if (sceneUnit == scene.end() || name == "GlScene")
                continue;
            for (const std::string& back : sceneUnit->second)
                EXPECT_FALSE(render.contains(back))
                    << "render/" << renderUnit << " includes scene/" << name << ".h, whose files include render/"
                    << back << ".h";
        }
    }
}
