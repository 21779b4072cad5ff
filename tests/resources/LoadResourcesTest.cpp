// The companion library, loaded as the program loads it, writes the two font files whole.
#include <cstdint>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using TLoadResources = bool (*)(int32_t, const char*);

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

class LoadResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves every symbol at load, so an unresolved one fails here in SetUp instead
        // of at the first call.
        Handle = dlopen(CURVANA_RESOURCES_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Handle, nullptr) << dlerror();
        Load = reinterpret_cast<TLoadResources>(dlsym(Handle, "LoadResources"));
        ASSERT_NE(Load, nullptr);
        // The process id in the name keeps parallel test runs from sharing one folder.
        Folder = fs::temp_directory_path() / ("curvana-resources-" + std::to_string(getpid()));
        // Leftovers from an earlier run with the same id are removed first, so every test starts
        // from an empty folder.
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override {
        fs::remove_all(Folder);
        // TearDown also runs after a failed ASSERT in SetUp, so the handle may still be null.
        if (Handle) dlclose(Handle);
    }
    void* Handle = nullptr;
    TLoadResources Load = nullptr;
    fs::path Folder;
};

// Kind 1 writes Verdancv.ttf and kind 2 Seriffcv.fon; each is given the folder once with a
// trailing slash and once without.
TEST_F(LoadResourcesTest, WritesEachKindWithOrWithoutFinalDelimiter) {
    struct TCase {
        int32_t Kind;
        const char* Name;
        const char* Source;
        bool Delimiter;
    };
    for (const TCase& Case : {TCase{1, "Verdancv.ttf", CURVANA_SANS_FONT, true},
                              TCase{2, "Seriffcv.fon", CURVANA_SERIF_FONT, false}}) {
        std::string Text = Folder.string() + (Case.Delimiter ? "/" : "");
        ASSERT_TRUE(Load(Case.Kind, Text.c_str())) << Case.Kind;
        const std::string Source = ReadFile(Case.Source);
        // The size check stops a wrong source path from passing, since two empty reads would also
        // compare equal.
        ASSERT_GT(Source.size(), 100000u) << Case.Source;
        EXPECT_TRUE(ReadFile(Folder / Case.Name) == Source) << Case.Name;
    }
    // Nothing but the two files is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 2);
}

TEST_F(LoadResourcesTest, EmptyFolderMeansTheCurrentOne) {
    const fs::path Before = fs::current_path();
    fs::current_path(Folder);
    // Both calls run before the working folder is restored, and the checks come after, so a
    // failing check never leaves the process in the test folder.
    const bool Written = Load(1, "");
    const bool WrittenNull = Load(2, nullptr);
    fs::current_path(Before);
    EXPECT_TRUE(Written);
    EXPECT_TRUE(WrittenNull);
    EXPECT_TRUE(fs::exists(Folder / "Verdancv.ttf"));
    EXPECT_TRUE(fs::exists(Folder / "Seriffcv.fon"));
}

TEST_F(LoadResourcesTest, ReplacesAnOlderFile) {
    std::ofstream(Folder / "Verdancv.ttf") << "old";
    ASSERT_TRUE(Load(1, Folder.c_str()));
    EXPECT_TRUE(ReadFile(Folder / "Verdancv.ttf") == ReadFile(CURVANA_SANS_FONT));
}

TEST_F(LoadResourcesTest, RefusesUnknownKindsAndMissingFolders) {
    // The missing folder ends in a slash, so refusal does not hinge on how the path ends.
    const std::string Missing = (Folder / "no" / "such").string() + "/";
    struct TCase {
        int32_t Kind;
        std::string Folder;
    };
    for (const TCase& Case : {TCase{0, Folder.string()}, TCase{3, Folder.string()},
                              TCase{-1, Folder.string()}, TCase{1, Missing}, TCase{2, Missing}})
        EXPECT_FALSE(Load(Case.Kind, Case.Folder.c_str())) << Case.Kind << " " << Case.Folder;
    // Refused calls leave no partial file behind.
    EXPECT_TRUE(fs::is_empty(Folder));
}

TEST_F(LoadResourcesTest, ExportsLoadResourcesOnly) {
    // Only the exported entry point is visible through dlsym; the library's internal names are
    // not.
    EXPECT_EQ(dlsym(Handle, "_Z13SansFontBytesv"), nullptr);
    EXPECT_EQ(dlsym(Handle, "curvana_sans_begin"), nullptr);
}

} // namespace
