// A private temporary directory for tests that need files. It removes only
// the files and directories it was asked to create, newest first, then itself.
#ifndef CORVANE_TESTS_SUPPORT_TEMPDIR_H
#define CORVANE_TESTS_SUPPORT_TEMPDIR_H

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
      chmod(it->c_str(), 0700);
      if (std::remove(it->c_str()) != 0) rmdir(it->c_str());
    }
    rmdir(root.c_str());
  }

  const std::string& path() const { return root; }
  std::string path(const std::string& name) const { return root + "/" + name; }

  // Writes the bytes to a new file below the directory and returns its path.
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string p = path(name);
    remember(p);
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write test file " + p);
    return p;
  }

  std::string directory(const std::string& name) {
    const std::string p = path(name);
    if (mkdir(p.c_str(), 0700) != 0) throw std::runtime_error("cannot create test directory " + p);
    remember(p);
    return p;
  }

  // For files that the code under test creates.
  std::string expect(const std::string& name) {
    const std::string p = path(name);
    remember(p);
    return p;
  }

  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

private:
  void remember(const std::string& p) {
    for (const auto& c : created)
      if (c == p) return;
    created.push_back(p);
  }

  std::string root;
  std::vector<std::string> created;
};

#endif
