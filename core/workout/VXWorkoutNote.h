#pragma once

#include "runtime/VXDateTime.h"
#include "runtime/VXObject.h"

#include <string>

// One dated comment on a workout with its author and, for notes exchanged with the online
// service, the service's ids and the text as last synchronised. The tag identifies the note while
// its workout is open; it is never stored.
class VXWorkoutNote : public VXObject {
public:
    VXWorkoutNote();
    VXWorkoutNote(VXWorkoutNote const& other);
    VXWorkoutNote& operator=(VXWorkoutNote const& other);
    ~VXWorkoutNote() override;

    // Every field back to its default, and a new tag.
    void clear();

    // "First Last wrote <date>:", "Unknown Person:" without names; the time is never shown.
    std::string heading() const;

    // Writes the fields of a note record into the record's struct archive.
    void encode(VXEncoder* encoder) const override;
    // Reads a note record into a fresh note; always true.
    bool decode(VXStructValue const& value) override;

    std::string firstName() const { return _firstName; }
    void setFirstName(std::string const& name) { _firstName = name; }
    std::string lastName() const { return _lastName; }
    void setLastName(std::string const& name) { _lastName = name; }
    VXDateTime const& dateTime() const { return _dateTime; }
    void setDateTime(VXDateTime const& dateTime) { _dateTime = dateTime; }
    std::string body() const { return _body; }
    void setBody(std::string const& body) { _body = body; }
    int qlNoteId() const { return _qlNoteId; }
    void setQlNoteId(int id) { _qlNoteId = id; }
    int qlCommenterId() const { return _qlCommenterId; }
    void setQlCommenterId(int id) { _qlCommenterId = id; }
    bool qlCommenterCoach() const { return _qlCommenterCoach; }
    void setQlCommenterCoach(bool coach) { _qlCommenterCoach = coach; }
    std::string qlBody() const { return _qlBody; }
    void setQlBody(std::string const& body) { _qlBody = body; }

private:
    std::string _firstName;
    std::string _lastName;
    VXDateTime _dateTime;
    std::string _body;
    int _qlNoteId = 0;
    int _qlCommenterId = 0;
    bool _qlCommenterCoach = false;
    std::string _qlBody;
};
