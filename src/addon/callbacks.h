#pragma once

#include "addon/napi.h"

namespace quern::addon {

/// isReactCompilerRequiredSync(code: Buffer): boolean.
napi_value is_react_compiler_required_sync(napi_env env, napi_callback_info info);

/// isReactCompilerRequired(code: Buffer, signal?: AbortSignal | null): Promise<boolean>.
napi_value is_react_compiler_required(napi_env env, napi_callback_info info);

}  // namespace quern::addon
