// Data files: the file service, record files, keys and the dictionary.
