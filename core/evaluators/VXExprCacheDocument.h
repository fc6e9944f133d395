#pragma once

#include "runtime/VXPlatform.h" // UnitsSystem
#include "workout/VXDocumentBase.h"

#include <map>
#include <string>

class VXDataFrame;
class VXExprCacheItem;

// The results of one expression for one athlete, one item per workout file, and one
// document-level frame. Users hold the update mutex while they read or change the contents.
class VXExprCacheDocument : public VXDocumentBase {
public:
    using ItemMap = std::map<std::string, VXExprCacheItem*>;

    // Longest file name written; longer expressions get a fixed-length hashed name.
    static constexpr size_t maxFileNameLength = 255;

    VXExprCacheDocument();
    ~VXExprCacheDocument() override;

    bool needsUpdateDocument() override { return false; }
    std::string documentTitle() const override;
    void clearDocument() override;
    void updateDocument() override {}
    bool loadDocument(VXReader* reader, std::string const& extension, std::string& error) override;
    bool writeDocument(VXWriter* writer) override;
    // Every result is made again from the workouts: a cache that cannot be written loses nothing.
    bool holdsOnlyWhatTheProgramMakes() const override { return true; }

    void setExpr(std::string const& expression) { _expression = expression; }
    void setCalculationVersion(unsigned int version) { _calculationVersion = version; }
    // The expression as stored in the file: checked when a hashed file name is opened.
    std::string const& expression() const { return _expression; }
    unsigned int calculationVersion() const { return _calculationVersion; }

    ItemMap::iterator begin() { return _items.begin(); }
    ItemMap::iterator end() { return _items.end(); }
    ItemMap::const_iterator begin() const { return _items.begin(); }
    ItemMap::const_iterator end() const { return _items.end(); }
    size_t count() const { return _items.size(); }
    void erase(ItemMap::iterator position);
    // The item of the path, made empty on first use; never null.
    VXExprCacheItem* cacheForPath(std::string const& relativePath);
    // The document-level frame, made with empty "x" and "y" on first use.
    VXDataFrame* dataFrame();

    // The expression without white space and with ASCII letters in lower case: the texts that
    // share one cache file.
    static std::string normalizedExpression(std::string const& expression);
    // Base32 of the normalized expression and the extension; a name that would be too long for
    // the file system becomes "_" and a Base32 digest instead.
    static std::string expressionToFilename(std::string const& expression, UnitsSystem units);
    static bool isHashedFilename(std::string const& name);
    static std::string defaultExtension();

private:
    void releaseItems();

    std::string _expression;
    unsigned int _calculationVersion = 0;
    ItemMap _items;
    VXDataFrame* _frame = nullptr;
};
