// Runs the built cosys program on the delivered catalogue with a fresh Data
// folder. Tests derive a fixture of their own from CosysCli.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <filesystem>

#include "test_support.h"

struct CliResult {
    int status;
    std::string out, err;
};

class CosysCli : public ::testing::Test {
protected:
    void SetUp() override {
        // Windows: cosys.exe against the Linux cosys is scripts/windows_check.sh.
        if (kWindows) GTEST_SKIP() << "the commands are POSIX shell lines (quotes, env, 2>)";
        program_ = std::string(KV9_BINARY_DIR) + "/tools/cosys/cosys";
        if (!std::filesystem::exists(program_)) GTEST_SKIP() << "cosys is not built";
    }

    // args are passed through the shell as given (quote them there).
    CliResult Cosys(const std::string &args) {
        return CosysWith("--sys '" + DeliveredSysFolder() + "' --data '" + dir_.path() + "' " + args);
    }

    // The program with these arguments only (no folders named); env, when
    // given, is a command that runs it ("env -u HOME").
    CliResult CosysWith(const std::string &args, const std::string &env = "") {
        std::string errFile = dir_ / "stderr.txt";
        std::string cmd = env + (env.empty() ? "'" : " '") + program_ + "' " + args + " 2>'" + errFile + "'";
        CliResult r{-1, "", ""};
        r.status = RunShell(cmd, &r.out);
        r.err = ReadFile(errFile);
        return r;
    }

    std::string program_;
    TempDir dir_;
};
