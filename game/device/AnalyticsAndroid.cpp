// Android form of the analytics hand-over: the line goes to the SDK bridge
// class com.zelt.fitrun.AnalyticsBridge (static void send(String event,
// String json)) of the Android project. Without the class the event stays in
// the file and the log only.
#include "game/device/Analytics.h"

#ifdef __ANDROID__

#include <SDL2/SDL.h>
#include <jni.h>

namespace game {

void Analytics::SendToPlatform(const std::string& event, const std::string& line) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!env) return;
    jclass cls = env->FindClass("com/zelt/fitrun/AnalyticsBridge");
    if (!cls) {
        env->ExceptionClear();
        return;
    }
    jmethodID send = env->GetStaticMethodID(cls, "send", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (send) {
        jstring e = env->NewStringUTF(event.c_str());
        jstring j = env->NewStringUTF(line.c_str());
        env->CallStaticVoidMethod(cls, send, e, j);
        env->DeleteLocalRef(e);
        env->DeleteLocalRef(j);
    }
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(cls);
}

} // namespace game

#endif
