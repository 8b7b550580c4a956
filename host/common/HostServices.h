// What the host's Java class offers the game, as one edition (the desktop, the browser) provides
// it. defineMethods registers an edition's services under the class paths, names and signatures
// the bridge looks up, so every edition answers the same table as the phone.
#pragma once

#include <memory>
#include <string>

#include "engine/host/DesktopHost.h"

class HostServices {
public:
    HostServices() : host_(std::make_shared<engine::DesktopHost>()) {}
    // Uninstalls the host if it is still the process's: its methods point here.
    virtual ~HostServices();
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    // Work the host does between frames, also while the frame loop is paused in the background.
    virtual void update() {}

    virtual void showLocalNotification(const std::string& text, int seconds, int id) = 0;
    virtual void cancelLocalNotification(int id) = 0;
    virtual void trackView(const std::string& name) = 0;
    virtual void trackEvent(const std::string& category, const std::string& action,
                            const std::string& label) = 0;
    virtual void openUrl(const std::string& url) = 0;
    // target: an app's package ("com.twitter") or a short key ("line.android").
    virtual void snsPost(const std::string& text, const std::string& imagePath,
                         const std::string& target) = 0;
    virtual void showShareDialog(const std::string& text, const std::string& target) = 0;
    virtual bool canShowVideo() = 0;
    virtual void showVideo() = 0;
    virtual std::string versionNo() = 0;
    virtual std::string uniqueId() = 0;

    // The push service; the secret never reaches an edition.
    virtual void pushInitialize(int applicationId, int environment, bool debug) = 0;
    virtual void pushRegisterDeviceToken(const std::string& senderId) = 0;
    virtual void pushSetDeviceTags() = 0;
    virtual void pushSetTag(const std::string& name) = 0;
    virtual void pushClearBadge() = 0;

    engine::DesktopHost& host() { return *host_; }
    const std::shared_ptr<engine::DesktopHost>& sharedHost() const { return host_; }

    // Tells the game that a reward video ended, watched to its end (rewarded) or not, as the
    // phone's video SDK does.
    void finishVideo(bool rewarded);

protected:
    // Called by the edition's constructor once its members are ready.
    void defineMethods();

private:
    std::shared_ptr<engine::DesktopHost> host_;
};

// Installs an edition as the process's host and registers the game's native entry points with it.
void installHostServices(const HostServices& services);
