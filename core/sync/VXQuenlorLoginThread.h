#pragma once

#include "home/VXQuenlorAccount.h"
#include "runtime/VXJSON.h"
#include "runtime/VXThread.h"
#include "sync/VXQuenlorAthlete.h"

#include <list>
#include <mutex>
#include <string>

class VXCustomWidget;

// Checks a user name and password with the online service on a worker, reads the user record
// into an account and lists the service athletes it may reach, then reports ("QuenlorLogin",
// "completed", its unique id) to its owner on the main thread. Results are read after the report.
// An owner that goes first forgets the check and lets the application end it (letGoOfThread).
class VXQuenlorLoginThread : public VXThread {
public:
    VXQuenlorLoginThread(VXCustomWidget* owner, std::string const& userName, std::string const& password);
    // Waits for the worker: its members are gone before the base would wait.
    ~VXQuenlorLoginThread() override;

    unsigned int thread() override;

    // The owner goes: nothing is reported to it from now on (main thread).
    void forgetOwner();

    std::string error() const { return _error; }
    VXQuenlorAccount const* account() const { return &_account; }
    std::list<VXQuenlorAthlete>& athletes() { return _athletes; }
    std::string uniqueId() const { return _uniqueId; }

    // Reads a user reply into the account and the athletes; the error text, empty on success.
    static std::string readUserRecord(json::Value const& user, VXQuenlorAccount& account,
                                      std::list<VXQuenlorAthlete>& athletes);

private:
    std::string _uniqueId;
    // Guards the owner against its going while the report is made.
    std::mutex _ownerMutex;
    VXCustomWidget* _owner;
    std::string _error;
    std::list<VXQuenlorAthlete> _athletes;
    VXQuenlorAccount _account;
};
