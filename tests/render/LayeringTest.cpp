// The renderer lies below the scene: its library does not link the scene's,
// so its files cannot include a scene header, and a call back from the
// renderer into the scene goes through an interface the renderer owns. This
// test keeps the files from ever forming a circle across the two folders,
// whatever the include paths allow: where a renderer file names a scene
// header, that header's files do not in turn build on the renderer (the
// scene's container excepted).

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
