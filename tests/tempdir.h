// A private temporary directory for the tests that need files: made fresh
// under $TMPDIR (or /tmp), removed with everything in it at the end.
#ifndef CORVANE_TESTS_TEMPDIR_H
#define CORVANE_TESTS_TEMPDIR_H

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

class TempDir {
public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/corvane-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    root = buffer.data();
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // Tests lock files and directories away; open them again so all can go.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::recursive_directory_iterator it(root, ignored), end; it != end; it.increment(ignored))
      if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
  }

  const std::string& path() const { return root; }
  std::string path(const std::string& name) const { return root + "/" + name; }

  // Writes the bytes to a new file below the directory and returns its path.
  std::string file(const std::string& name, const std::string& bytes) const {
    const std::string p = path(name);
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write test file " + p);
    return p;
  }

  std::string directory(const std::string& name) const {
    const std::string p = path(name);
    if (mkdir(p.c_str(), 0700) != 0) throw std::runtime_error("cannot create test directory " + p);
    return p;
  }

  // The path of a file that the code under test is to create.
  std::string expect(const std::string& name) const { return path(name); }

  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

private:
  std::string root;
};

#endif
