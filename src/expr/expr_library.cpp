// The expression language: scanning, evaluation, variables, functions and formatting.
