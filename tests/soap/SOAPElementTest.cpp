/*
 * Pins down the behaviour of the SOAP element tree and of the fault code text. The element tests
 * build small trees with makeElement(), then check lookup by name, positions, written form and
 * copying; text() turns an element into a string for exact comparison. Each test builds its own
 * objects, so their order does not matter.
 */
#include "soap/SOAPFault.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Returns a heap element that the caller owns. The tests pass it on to addElement() or hold it in
// a unique_ptr.
SOAPElement* makeElement(std::string const& prefix, std::string const& name, std::string const& value = "")
{
    auto* element = new SOAPElement;
    element->namespaceName() = prefix;
    element->accessorName() = name;
    element->value() = value;
    return element;
}

std::string text(SOAPElement const& element)
{
    std::ostringstream stream;
    element.serialize(stream);
    return stream.str();
}

} // namespace

TEST(SOAPElement, GetElementMatchesLocalNameAndPrefixOnlyWhenAsked)
{
    SOAPElement envelope;
    // A pointer that is not null beforehand, so the check below proves that a failed lookup resets
    // it.
    SOAPElement* found = reinterpret_cast<SOAPElement*>(1);
    EXPECT_FALSE(envelope.getElement("Body", &found));
    EXPECT_EQ(found, nullptr);

    envelope.addElement(makeElement("SOAP-ENV", "Header"));
    envelope.addElement(makeElement("soap", "Body", "first"));
    envelope.addElement(makeElement("SOAP-ENV", "Body", "second"));

    // Without a prefix the first element of that local name wins, whatever its own prefix, so
    // soap:Body is found before SOAP-ENV:Body.
    ASSERT_TRUE(envelope.getElement("Body", &found));
    EXPECT_EQ(found->value(), "first");
    ASSERT_TRUE(envelope.getElement("SOAP-ENV:Body", &found));
    EXPECT_EQ(found->value(), "second");
    // The lookup hands out the element inside the tree, not a copy; position 2 is the third child
    // added.
    EXPECT_EQ(found, envelope.elementAt(2));
    EXPECT_FALSE(envelope.getElement("other:Body", &found));
    // Names are matched with regard to case.
    EXPECT_FALSE(envelope.getElement("body", &found));
}

TEST(SOAPElement, GetAttributeCopiesTheMatch)
{
    SOAPElement entry;
    entry.addAttribute(SOAPAttribute("", "id", "7"));
    entry.addAttribute(SOAPAttribute("SOAP-ENV", "mustUnderstand", "1"));
    SOAPAttribute found("keep", "keep", "keep");
    ASSERT_TRUE(entry.getAttribute("mustUnderstand", found));
    EXPECT_EQ(found.namespaceName(), "SOAP-ENV");
    EXPECT_EQ(found.value(), "1");
    // Unlike getElement(), which clears its result, a failed attribute lookup leaves the caller's
    // object as it was.
    SOAPAttribute untouched("keep", "keep", "keep");
    EXPECT_FALSE(entry.getAttribute("missing", untouched));
    EXPECT_EQ(untouched.value(), "keep");
}

TEST(SOAPElement, PositionsOutsideTheListsThrow)
{
    SOAPElement element;
    element.addElement(makeElement("", "x"));
    element.addAttribute(SOAPAttribute("", "a", "1"));
    EXPECT_THROW(element.elementAt(-1), std::out_of_range);
    // With one child the only valid position is 0, so numElements(), here 1, is already outside.
    EXPECT_THROW(element.elementAt(element.numElements()), std::out_of_range);
    EXPECT_THROW(element.attributeAt(1), std::out_of_range);
    try {
        element.elementAt(5);
    } catch (std::out_of_range const& error) {
        EXPECT_STREQ(error.what(), "Invalid index passed to SOAPElement::elementAt");
    }
    EXPECT_NO_THROW(element.attributeAt(0));
}

TEST(SOAPElement, Serialize)
{
    SOAPElement add;
    add.namespaceName() = "m";
    add.accessorName() = "Add";
    // An element with children writes only these; its own value is left out.
    add.value() = "not written";
    add.addAttribute(SOAPAttribute("", "a", "1"));
    add.addElement(makeElement("", "x", "1"));
    add.addElement(makeElement("", "y", "2"));
    // Layout counts to the character: a blank stands before the closing bracket of each start tag,
    // and a line break follows it only where there are children.
    EXPECT_EQ(text(add), "<m:Add a=\"1\" >\n<x >1</x><y >2</y></m:Add>");

    std::unique_ptr<SOAPElement> lessThan(makeElement("", "x", "a<b"));
    EXPECT_EQ(text(*lessThan), "<x >a<b</x>");
}

// The split is at the first colon, so x:y:z gives x and y:z. Without a colon the prefix becomes
// empty and the whole text is the name. Empty text returns false and leaves both outputs alone.
TEST(SOAPElement, SplitNamespaceAndName)
{
    std::string prefix = "p", name = "n";
    EXPECT_FALSE(splitNamespaceAndName("", prefix, name));
    EXPECT_EQ(prefix, "p");
    EXPECT_EQ(name, "n");
    EXPECT_TRUE(splitNamespaceAndName("x:y:z", prefix, name));
    EXPECT_EQ(prefix, "x");
    EXPECT_EQ(name, "y:z");
    EXPECT_TRUE(splitNamespaceAndName(":y", prefix, name));
    EXPECT_EQ(prefix, "");
    EXPECT_EQ(name, "y");
    EXPECT_TRUE(splitNamespaceAndName("plain", prefix, name));
    EXPECT_EQ(prefix, "");
    EXPECT_EQ(name, "plain");
}

TEST(SOAPElement, CopiesAreDeep)
{
    SOAPElement source;
    source.accessorName() = "root";
    source.addElement(makeElement("", "child", "before"));
    SOAPElement copy(source);
    SOAPElement assigned;
    // This child has to disappear: a count of 1 after the assignment shows that children are
    // replaced, not added to.
    assigned.addElement(makeElement("", "old"));
    assigned = source;
    // Changed only after both copies were made, so a copy that shared its children with the source
    // would show the new value.
    source.elementAt(0)->value() = "after";
    EXPECT_EQ(copy.elementAt(0)->value(), "before");
    EXPECT_EQ(assigned.numElements(), 1);
    EXPECT_EQ(assigned.elementAt(0)->value(), "before");

    // Assigning an element to itself must keep its children, which an assignment that cleared the
    // target first would lose.
    SOAPElement& self = assigned;
    assigned = self;
    ASSERT_EQ(assigned.numElements(), 1);
    EXPECT_EQ(assigned.elementAt(0)->value(), "before");

    // Assigning a descendant to its ancestor.
    SOAPElement tree;
    SOAPElement* child = makeElement("", "child", "v");
    child->addElement(makeElement("", "grandchild", "g"));
    tree.addElement(child);
    // The source here belongs to the target's own children, so its content has to be copied before
    // those are let go. Afterwards the grandchild is the only child of tree, and the pointer child
    // must not be used again.
    tree = *child;
    EXPECT_EQ(tree.accessorName(), "child");
    ASSERT_EQ(tree.numElements(), 1);
    EXPECT_EQ(tree.elementAt(0)->value(), "g");
}

TEST(SOAPFault, CodeText)
{
    SOAPFault fault;
    // A fault nobody classified reads as a Client fault, never as an undefined value.
    EXPECT_EQ(fault.getFaultCode(), "Client");
    fault.setFaultCode(SOAPFault::Server);
    EXPECT_EQ(fault.getFaultCode(), "Server");
    fault.setSpecificFault("WrongEndTag", SOAPFault::Client);
    EXPECT_EQ(fault.getFaultCode(), "Client.WrongEndTag");
    // A code outside the enumeration has no text of its own, so only the dot and the specific part
    // remain.
    fault.setSpecificFault("X", static_cast<SOAPFault::FaultCode>(7));
    EXPECT_EQ(fault.getFaultCode(), ".X");
    // An empty specific part adds no dot.
    fault.setSpecificFault("", SOAPFault::VersionMismatch);
    EXPECT_EQ(fault.getFaultCode(), "VersionMismatch");
    fault.setFaultCode(SOAPFault::MustUnderstand);
    EXPECT_EQ(fault.getFaultCode(), "MustUnderstand");
}
