/*
 * Takes edits of the profile fields and writes them to the athlete. The name, gender and birth
 * date handlers read their field, drop a value that is unusable or already stored, set the athlete
 * and call setDocumentModified, so refilling a field with the stored value does nothing. Tags take
 * their own path: one handler fits the field's height, one stores the tag set and one offers
 * completions from the home document's tags.
 */
#include "settings/VXAthleteSettingsPage.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "service/VXQuenlorDialog.h"
#include "ui/VXTokenFieldWidget.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXFont.h"

#include <algorithm>

void VXAthleteSettingsPage::onFirstChanged(std::string const&)
{
    std::string const name = stringValue("first");
    // An emptied field leaves the stored name in place; validatePage marks the label as invalid.
    if (!athleteDocument || name.empty() || name == athleteDocument->firstName())
        return;
    athleteDocument->setFirstName(name);
    setDocumentModified();
}

void VXAthleteSettingsPage::onLastChanged(std::string const&)
{
    std::string const name = stringValue("last");
    if (!athleteDocument || name.empty() || name == athleteDocument->lastName())
        return;
    athleteDocument->setLastName(name);
    setDocumentModified();
}

void VXAthleteSettingsPage::onGenderChanged(std::string const&)
{
    std::string const gender = stringValue("gender");
    // Anything but the two known values, an empty choice included, leaves the athlete unchanged.
    if (!athleteDocument || (gender != xMALE && gender != xFEMALE) || gender == athleteDocument->gender())
        return;
    athleteDocument->setGender(gender);
    setDocumentModified();
    // Charts that depend on the athlete's gender rebuild.
    if (VXWidgetBase* rootWidget = root())
        rootWidget->onUpdateWidgets(HINT_UPDATECHARTS, nullptr);
}

void VXAthleteSettingsPage::onBirthDateChanged(std::string const&)
{
    VXDate const date = dateValue("dob");
    if (!athleteDocument || date == nullDate || date == athleteDocument->dateOfBirth())
        return;
    athleteDocument->setDateOfBirth(date);
    setDocumentModified();
}

void VXAthleteSettingsPage::onQuenlorAthleteClicked(std::string const&)
{
    if (athleteDocument)
        VXQuenlorDialog::run(this, athleteDocument);
}

void VXAthleteSettingsPage::onTagsChanged(std::string const&)
{
    auto* tags = dynamic_cast<VXTokenFieldWidget*>(childWithTag("tags"));
    VXDocumentHost* app = theDocumentHost();
    if (!tags || !app)
        return;
    VXSize const current = tags->interiorRect().size();
    VXSize const content = tags->contentSize();
    float const standard = app->standardWidgetHeight();
    VXFont const* font = app->font(100, false, false, false);
    float const line = font ? font->lineHeight() : 0;
    // From the standard height up to five lines more: with 24 and a 16 pixel line the limit is
    // 104. Without a font it stays at the standard height.
    float const height = std::min(std::max(standard, content.height()), standard + 5 * line);
    if (height != current.height())
        resizeWidget("tags", VXSize(current.width(), height));
}

void VXAthleteSettingsPage::onTagsToken(std::string const&)
{
    if (!athleteDocument)
        return;
    // The field's text holds the tags with tabs between them, so a tag may contain spaces.
    std::vector<std::string> pieces;
    ::splitString(stringValue("tags"), '\t', pieces);
    VXTagSet tags;
    for (std::string const& piece : pieces)
        tags.insert(piece);
    // The sizes are compared first because std::equal reads as many elements from the stored set
    // as the new one has.
    VXTagSet const stored = athleteDocument->tags();
    // Exact comparison: a change of letter case alone is a change.
    if (tags.size() == stored.size() && std::equal(tags.begin(), tags.end(), stored.begin()))
        return;
    athleteDocument->setTags(tags);
    athleteDocument->setDocumentModified(true);
    VXDocumentHost* app = theDocumentHost();
    if (VXHomeDocument* home = app ? app->homeDocument() : nullptr) {
        home->safeUpdateFromChildDocument(athleteDocument);
        // The hint goes to the home document here, whereas setDocumentModified sends it to the
        // athlete.
        home->onUpdateWidgets(HINT_ATHLETECHANGED, nullptr);
    }
}

void VXAthleteSettingsPage::onTagsAutocomplete(std::string const& extra)
{
    auto* tags = dynamic_cast<VXTokenFieldWidget*>(childWithTag("tags"));
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!tags || !home)
        return;
    // The prefix in extra matches without regard to letter case, but a tag is offered as the home
    // document spells it.
    VXTagSet offered;
    for (std::string const& tag : home->athleteTags())
        if (utf8StartsWithNoCase(tag, extra))
            offered.insert(tag);
    tags->setAutocompleteTokens(offered);
}

void VXAthleteSettingsPage::onPhotoClicked(std::string const&)
{
    if (VXDocumentHost* app = theDocumentHost())
        app->alert(translate("Photo"));
}
