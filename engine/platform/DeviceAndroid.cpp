// Android forms of the device services, through SDL's JNI bridge to the
// activity. Notifications go to the app's Java helper class
// (com.zelt.fitrun.LocalNotifications, part of the Android project).
#include "engine/platform/Device.h"

#ifdef __ANDROID__

#include <SDL2/SDL.h>
#include <jni.h>

#include <cstdarg>

#include "engine/core/Log.h"

namespace eng {
namespace {
int g_Pending = 0;
int g_NextId = 1;

// Pairs the calling thread's JNI environment with a local reference to the activity, released when
// the object goes out of scope. Ok has to be checked before the other methods, which use both
// pointers without testing them.
struct Jni {
    JNIEnv* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    jobject activity = static_cast<jobject>(SDL_AndroidGetActivity());
    ~Jni() {
        if (env && activity) env->DeleteLocalRef(activity);
    }
    bool Ok() const { return env && activity; }
    // Java exceptions stay pending after a JNI call returns, and most further JNI calls are
    // illegal until they are cleared, so this follows calls that can throw.
    void ClearException() {
        if (env->ExceptionCheck()) env->ExceptionClear();
    }
    // Hands back a local reference that belongs to the caller, to delete or to turn into a global
    // one. Clearing can wait until the end because DeleteLocalRef is allowed while an exception is
    // pending.
    jobject SystemService(const char* name) {
        jclass cls = env->GetObjectClass(activity);
        jmethodID get = env->GetMethodID(cls, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;");
        jstring n = env->NewStringUTF(name);
        jobject s = env->CallObjectMethod(activity, get, n);
        env->DeleteLocalRef(n);
        env->DeleteLocalRef(cls);
        ClearException();
        return s;
    }
};

jobject Vibrator() {
    static jobject g = nullptr;   // the vibrator service, obtained once
    if (g) return g;
    Jni j;
    if (!j.Ok()) return nullptr;
    jobject v = j.SystemService("vibrator");
    // Local references end with the native call that made them, so the cached object needs a
    // global one. A failed lookup is not remembered: the next call tries again.
    if (v) g = j.env->NewGlobalRef(v);
    return g;
}

// Calls a static void method of the helper by name. The variadic arguments must match the
// signature in number and exact JNI type, since nothing checks them. True means that the method
// was found and called; an exception it throws is cleared and not reported.
bool CallHelper(const char* method, const char* sig, ...) {
    Jni j;
    if (!j.Ok()) return false;
    jclass cls = j.env->FindClass("com/zelt/fitrun/LocalNotifications");
    // A failed class or method lookup returns null and also leaves a Java exception pending, hence
    // the clearing before each early return.
    if (!cls) {
        j.ClearException();
        return false;
    }
    jmethodID m = j.env->GetStaticMethodID(cls, method, sig);
    if (!m) {
        j.ClearException();
        return false;
    }
    va_list args;
    va_start(args, sig);
    j.env->CallStaticVoidMethodV(cls, m, args);
    va_end(args);
    j.ClearException();
    j.env->DeleteLocalRef(cls);
    return true;
}
} // namespace

bool Device::HasVibrator() { return Vibrator() != nullptr; }

void Device::Vibrate(std::int64_t ms) {
    jobject v = Vibrator();
    if (!v || ms <= 0) return;
    Jni j;
    jclass cls = j.env->GetObjectClass(v);
    jmethodID m = j.env->GetMethodID(cls, "vibrate", "(J)V");
    // The J in the signature is a 64-bit Java long, so the value must be passed as a jlong through
    // the variadic call.
    if (m) j.env->CallVoidMethod(v, m, jlong(ms));
    j.ClearException();
    j.env->DeleteLocalRef(cls);
}

Reachability Device::InternetReachability() {
    Jni j;
    if (!j.Ok()) return Reachability::NotReachable;
    jobject cm = j.SystemService("connectivity");
    if (!cm) return Reachability::NotReachable;
    jclass cls = j.env->GetObjectClass(cm);
    jmethodID active = j.env->GetMethodID(cls, "getActiveNetworkInfo", "()Landroid/net/NetworkInfo;");
    // Android gives null when no network is active, which leaves the result at NotReachable. An
    // exception, such as the one for a missing network-state permission, is cleared next and ends
    // the same way.
    jobject info = active ? j.env->CallObjectMethod(cm, active) : nullptr;
    j.ClearException();
    Reachability r = Reachability::NotReachable;
    if (info) {
        jclass ic = j.env->GetObjectClass(info);
        jmethodID connected = j.env->GetMethodID(ic, "isConnected", "()Z");
        jmethodID type = j.env->GetMethodID(ic, "getType", "()I");
        // Type 0 is Android's constant for mobile data; another connected type, such as Wi-Fi (1),
        // counts as local. A network that is present but not connected stays NotReachable.
        if (connected && type && j.env->CallBooleanMethod(info, connected))
            r = j.env->CallIntMethod(info, type) == 0 ? Reachability::ViaCarrierDataNetwork
                                                      : Reachability::ViaLocalAreaNetwork;
        j.ClearException();
        j.env->DeleteLocalRef(ic);
        j.env->DeleteLocalRef(info);
    }
    j.env->DeleteLocalRef(cls);
    j.env->DeleteLocalRef(cm);
    return r;
}

void Device::RequestStoreReview(std::string_view fallbackUrl) {
    Log::Info("store review requested");
    // The fallback address is opened only when the helper or its method cannot be reached, and it
    // passes through OpenUrl's scheme check.
    if (!CallHelper("openStoreReview", "()V") && !fallbackUrl.empty()) OpenUrl(fallbackUrl);
}

void Notifications::RegisterChannel(const std::string& id, const std::string& name, const std::string& description,
                                    NotificationImportance importance) {
    Jni j;
    if (!j.Ok()) return;
    jstring a = j.env->NewStringUTF(id.c_str()), b = j.env->NewStringUTF(name.c_str()),
            c = j.env->NewStringUTF(description.c_str());
    // CallHelper builds its own Jni, but on the same thread, so the strings created here remain
    // valid inside it. They are deleted only after it returns.
    CallHelper("registerChannel", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", a, b, c,
               jint(importance));
    j.env->DeleteLocalRef(a);
    j.env->DeleteLocalRef(b);
    j.env->DeleteLocalRef(c);
}

int Notifications::Schedule(const std::string& channelId, const std::string& title, const std::string& text,
                            double fireInSeconds, const std::string& smallIcon, const std::string& largeIcon) {
    Jni j;
    if (!j.Ok()) return 0;
    // The number is taken before the helper is called, so a failed attempt leaves a gap. Counting
    // starts at 1, which keeps 0 free to mean refused.
    int id = g_NextId++;
    jstring a = j.env->NewStringUTF(channelId.c_str()), b = j.env->NewStringUTF(title.c_str()),
            c = j.env->NewStringUTF(text.c_str()), si = j.env->NewStringUTF(smallIcon.c_str()),
            li = j.env->NewStringUTF(largeIcon.c_str());
    // The helper fires it at the device's local time now + delay (an alarm), with the icons
    // looked up among the package's drawables (empty: the app icon).
    bool ok = CallHelper("schedule",
                         "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;JLjava/lang/String;Ljava/lang/String;)V",
                         jint(id), a, b, c, jlong(fireInSeconds * 1000.0), si, li);
    j.env->DeleteLocalRef(a);
    j.env->DeleteLocalRef(b);
    j.env->DeleteLocalRef(c);
    j.env->DeleteLocalRef(si);
    j.env->DeleteLocalRef(li);
    if (!ok) {
        Log::Warn("notification \"", title, "\" not scheduled: no notification helper");
        return 0;
    }
    // Reached only after the helper was called, so a refused notification does not raise
    // PendingCount.
    ++g_Pending;
    return id;
}

void Notifications::CancelAllDisplayed() { CallHelper("cancelAllDisplayed", "()V"); }

void Notifications::CancelAllScheduled() {
    CallHelper("cancelAllScheduled", "()V");
    g_Pending = 0;
}

void Notifications::CancelAll() {
    CancelAllDisplayed();
    CancelAllScheduled();
}

int Notifications::PendingCount() { return g_Pending; }

int Notifications::DisplayedCount() { return 0; }

void Notifications::Poll() {}   // the system shows them

} // namespace eng

#endif
