#pragma once

#include "runtime/VXObject.h"

#include <string>

class VXEncoder;
class VXStructValue;

// A stored account of the online training-log service. The password is held in plain in memory
// and only scrambled in the home file; it is never written to a log.
class VXQuenlorAccount : public VXObject {
public:
    VXQuenlorAccount();
    VXQuenlorAccount(VXQuenlorAccount const& other);
    VXQuenlorAccount& operator=(VXQuenlorAccount const& other);
    ~VXQuenlorAccount() override;

    void clear();

    int userId() const { return _userId; }
    void setUserId(int id) { _userId = id; }
    std::string userName() const { return _userName; }
    void setUserName(std::string const& name) { _userName = name; }
    std::string pass() const { return _pass; }
    void setPass(std::string const& pass) { _pass = pass; }
    std::string firstName() const { return _firstName; }
    void setFirstName(std::string const& name) { _firstName = name; }
    std::string lastName() const { return _lastName; }
    void setLastName(std::string const& name) { _lastName = name; }
    int userType() const { return _userType; }
    void setUserType(int type) { _userType = type; }

    // Rights that follow from the service's user type.
    bool canUpload() const { return _userType != 2; }
    bool canDownload() const { return _userType == 1 || _userType == 2 || _userType == 4; }

    void encode(VXEncoder* encoder) const override;
    // True when both the user name and the password are present after reading.
    bool decode(VXStructValue const& value) override;

private:
    int _userId = 0;
    std::string _userName;
    std::string _pass;
    std::string _firstName;
    std::string _lastName;
    int _userType = 0;
};
