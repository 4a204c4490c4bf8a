/// <reference types="node" />

/** Whether the source needs the React Compiler, checked on the calling thread. */
export declare function isReactCompilerRequiredSync(code: Buffer): boolean;

/**
 * Whether the source needs the React Compiler, checked on Node's worker pool. The text is
 * copied before the call returns. Aborting `signal` while the check is still queued rejects the
 * promise with an Error whose name and message are "AbortError" and whose code is "Cancelled";
 * a check that has already started resolves normally.
 */
export declare function isReactCompilerRequired(
  code: Buffer,
  signal?: AbortSignal | null,
): Promise<boolean>;

/** The type of the asynchronous task; it cannot be constructed. */
export declare class IsReactCompilerRequiredTask {
  private constructor();
}
