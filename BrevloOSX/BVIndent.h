#pragma once

// The indentation of the shell's diagnostic dumps: each living object raises it one level.
class BVIndent {
public:
    BVIndent();
    ~BVIndent();

    BVIndent(BVIndent const&) = delete;
    BVIndent& operator=(BVIndent const&) = delete;

    // Spaces in front of a dump line: three per level.
    static int indent();
};
